"""FTP server for the tests and benchmarks: one user, one root folder, loopback only.

Usage: ftpserver.py ROOT USER PASSWORD [IDLE_TIMEOUT_SECONDS]

Listens on 127.0.0.1 on a free port and logs to stderr; the line
"starting FTP server on 127.0.0.1:PORT" tells the port. SIGTERM stops it.
"""

import logging
import signal
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import asynchat

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class RawNameHandler(FTPHandler):
    """Names go over the wire as the bytes they have on disk, as on servers that hold names
    in code pages other than UTF-8: bytes that are not UTF-8 pass through both ways."""

    unicode_errors = "surrogateescape"

    def push(self, s):
        asynchat.async_chat.push(self, s.encode("utf8", self.unicode_errors))

    def found_terminator(self):
        # pyftpdlib resets its idle timer on every command, and the reset timer was seen not to
        # fire after a login; a new timer per command ends an idle session as it should.
        idler, self._idler = self._idler, None
        if idler is not None and not idler.cancelled:
            idler.cancel()
        super().found_terminator()
        if self.timeout and self._idler is None and self.connected:
            self._idler = self.ioloop.call_later(self.timeout, self.handle_timeout, _errback=self.handle_error)


def main():
    root, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    handler = RawNameHandler
    handler.authorizer = authorizer
    # A refused login is answered at once, not after the usual delay against guessing.
    handler.auth_failed_timeout = 0
    # Listings show the local clock, as most Unix servers do.
    handler.use_gmt_times = False
    if len(sys.argv) > 4:
        handler.timeout = int(sys.argv[4])

    logging.basicConfig(level=logging.DEBUG, stream=sys.stderr, format="%(message)s")
    # SIGTERM ends the serving loop, which then closes every connection.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    server = FTPServer(("127.0.0.1", 0), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
