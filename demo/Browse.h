// The demo host's scene browser: "Scene Graph Browser" opened on the scene's
// spatial root or roots, the host's render callback printing, each time the
// selection changes, what the dialog's draw-box callback draws (the selected
// node's world box), until the user closes the window.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "QelObjects/ObjectModel.h"

namespace QduDemo {

struct BrowseOptions {
  std::FILE* out = stdout;             // where the callbacks print
  const wchar_t* rootName = L"Scene";  // the text of the root item
};

// Opens the browser on `roots` (one root is the root item; several are the
// items below a root item of their own) and runs the desktop's events until
// the window is closed. 0 once it is closed; 1 when there is no display to
// show it on.
int Browse(const std::vector<Qel::Objects::ISpatialNode*>& roots, const BrowseOptions& options = {});

// What keeps the browser from showing: that no display is named (DISPLAY,
// WAYLAND_DISPLAY), or that the one named cannot be opened. Nothing when the
// desktop can show it.
std::optional<std::string> DisplayProblem();

}  // namespace QduDemo
