#pragma once
// Whether the desktop draws its controls with visual themes. The preview
// window's tool buttons are 3 pixels wider under themes, and the enabled ones
// are kept on top where neighbours overlap.
//
// Qt's "Windows" style is the classic, unthemed look; every other style
// (Fusion, the desktop's own) counts as themed. A program or a test may
// decide it instead.
#include <optional>

bool VisualThemesActive();
// std::nullopt: follow the application's style again.
void SetVisualThemesOverride(std::optional<bool> active);
