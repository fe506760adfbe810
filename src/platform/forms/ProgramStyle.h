#pragma once

// Sets the programs' style: the style the desktop (or the user's -style option) gives, except
// that the picture of the overflow button of menu and tool bars is loaded when the button first
// shows it. The bars ask for that picture as they are made, and loading it from Qt's picture
// file has Qt load every picture format plugin at start, for a button shown only when a bar's
// entries overflow. The programs call it once at start, before making any window.
void InstallProgramStyle();
