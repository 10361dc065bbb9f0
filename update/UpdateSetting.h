#pragma once
// Whether the window checks for a newer version at start. Read with QSettings
// from trellith/trellith.conf in the user's config directory
// (~/.config/trellith/trellith.conf), then the system's
// (/etc/xdg/trellith/trellith.conf); the first that has the key wins:
//   [update]
//   check=false
// On when neither file says, or the value is not one of false, 0, no, off.
bool UpdateCheckEnabled();
