#pragma once

// Shows the busy cursor for its lifetime. Guards nest: each one's end brings back the
// cursor that was shown when it began, also when its scope is left by an exception.
// Does nothing in a program without a graphical application object.
class TCursorHourGlass
{
public:
    TCursorHourGlass();
    ~TCursorHourGlass();

    TCursorHourGlass(const TCursorHourGlass &) = delete;
    TCursorHourGlass &operator=(const TCursorHourGlass &) = delete;

private:
    bool FActive = false;
};
