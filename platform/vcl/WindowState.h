// The platform's window states, shared by forms and by the saved window geometry.
#pragma once

enum TWindowState : int { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };
