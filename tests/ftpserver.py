"""FTP server for the tests and benchmarks: one user, one root folder, loopback only.

Usage: ftpserver.py ROOT USER PASSWORD

Listens on 127.0.0.1 on a free port and logs to stderr; the line
"starting FTP server on 127.0.0.1:PORT" tells the port. SIGTERM stops it.
"""

import logging
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    handler = FTPHandler
    handler.authorizer = authorizer
    # A refused login is answered at once, not after the usual delay against guessing.
    handler.auth_failed_timeout = 0
    # Listings show the local clock, as most Unix servers do.
    handler.use_gmt_times = False

    logging.basicConfig(level=logging.DEBUG, stream=sys.stderr, format="%(message)s")
    # SIGTERM ends the serving loop, which then closes every connection.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    server = FTPServer(("127.0.0.1", 0), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
