// The dispatcher's drag board: the hooks by which drag and drop in the
// object layer reach KrTheDragBoard, the clipboard that carries the data of
// a drag.
#pragma once

class KrClipboard;

// The drag board, with the engine's clipboards made on the first use after
// the engine opened or its globals were reset.
KrClipboard &KrDragBoard();

// The drag board hooks over KrTheDragBoard, for a program that keeps the
// drag inside itself: nothing drags from its windows (there is no platform
// drag loop to run), and a drag it is asked for anyway ends with no action.
// The Windows program installs its platform drag after this.
void KrDragBoardInstall();
// The system's drag and drop over the drag board (drag-board-win32.cpp):
// drags leave the program's windows through the system's drag loop, and
// every stack window takes drops from anywhere.
void KrDragBoardInstallWin32();
