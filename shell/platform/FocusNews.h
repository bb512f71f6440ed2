#pragma once

// What the window system said of the window's keyboard focus: that the keys came to it, that they
// went elsewhere, or nothing.
enum class FocusNews { none, gained, lost };
