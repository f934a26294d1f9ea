// The dispatcher's drag board: the hooks by which drag and drop in the
// object layer reach KrTheDragBoard, the clipboard that carries the data of
// a drag.
#pragma once

// The drag board hooks over KrTheDragBoard, for a program that keeps the
// drag inside itself: nothing drags from its windows (there is no platform
// drag loop to run), and a drag it is asked for anyway ends with no action.
// The Windows program installs its platform drag after this.
void KrDragBoardInstall();
