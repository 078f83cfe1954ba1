#pragma once

// What the message boxes of every backend share, so that a box looks the
// same on X11 and on Wayland: its lines, margins, button and colours.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMessageBoxMargin = 16;
constexpr int kMessageBoxMinimumTextWidth = 160;
constexpr int kMessageBoxMinimumButtonWidth = 80;
// Colours as 0xRRGGBB.
constexpr uint32_t kMessageBoxFaceColour = 0xf0f0f0;
constexpr uint32_t kMessageBoxTextColour = 0x000000;
constexpr uint32_t kMessageBoxButtonColour = 0xe1e1e1;
constexpr uint32_t kMessageBoxButtonEdgeColour = 0x0078d7;
// The title bar a box draws itself over the full-screen saver.
constexpr uint32_t kMessageBoxTitleColour = 0x2b579a;
constexpr uint32_t kMessageBoxTitleTextColour = 0xffffff;
constexpr char kMessageBoxButtonText[] = "OK";

// The text's lines, split at '\n' with '\r' dropped; an empty text is one
// empty line.
std::vector<std::string> SplitMessageLines(const char* text);
