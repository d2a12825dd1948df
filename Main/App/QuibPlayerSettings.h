// The menu player's settings as the application gives them at start-up: the screen
// geometry from the display (the menus are laid out for 420 lines where the picture has
// 388) and the pools of a whole front end, which are set after the player's options so
// that they win over the file.
#pragma once

namespace QuibPlayerSettings {

void SetScreenGeometry(float width, float height);
void SetFrontEndPools();

}  // namespace QuibPlayerSettings
