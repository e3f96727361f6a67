// What the widgets share among themselves: whether a modal layer is up, and the upkeep that
// runs after every event batch to keep their layers above the rest of the stage and to let
// go of widgets whose objects were removed from outside.
#pragma once

#include <vector>

#include "engine/display.h"

namespace kavra::engine::widget_detail {

// An alert or the activity indicator covers the canvas: text boxes underneath stop taking
// typing and keys until it goes.
bool modal_showing();

// Adds the upkeep to the loop once; every widget calls it when it is created.
void install_upkeep();

// Each kind of widget lets go of what is gone and appends the stage layers it needs kept
// on top, bottom first.
void text_box_upkeep(std::vector<Obj>& layers);
void activity_upkeep(std::vector<Obj>& layers);
void alert_upkeep(std::vector<Obj>& layers);
void switch_signs_upkeep(std::vector<Obj>& layers);

// A fresh runtime starts with no notice pending, no toast or muted sign and no overlay.
void forget_notices();
void forget_switch_signs();
void forget_scene_overlays();

}  // namespace kavra::engine::widget_detail
