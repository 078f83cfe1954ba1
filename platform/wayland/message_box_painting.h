#pragma once

// The message box's picture, drawn with cairo and pango: measuring its text
// into a layout and painting the face, the title bar the box draws over the
// saver, the lines and the OK button, in the X11 box's colours. Used by the
// Wayland box for its shared-memory buffers; tests draw the same picture
// offscreen to compare with what the compositor shows.

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/wayland/message_box_layout.h"

struct MessageBoxText {
  std::vector<std::string> lines;
  std::string caption;
};

// The caption (Win32's "Error" when null) and the text's lines, made valid
// UTF-8 so that pango draws every byte it can.
MessageBoxText MakeMessageBoxText(const char* text, const char* caption);

// Measures the text with the box's font and lays the box out within
// maxWidth x maxHeight surface units.
MessageBoxLayout MeasureMessageBox(const MessageBoxText& text, bool drawsTitle, int maxWidth,
                                   int maxHeight);

// Paints the whole box in surface units; the caller has scaled cr to the
// buffer's pixels.
void PaintMessageBox(cairo_t* cr, const MessageBoxLayout& layout, const MessageBoxText& text);

// The box as an image of its size times scale (a new surface; RGB24).
cairo_surface_t* RenderMessageBox(const MessageBoxLayout& layout, const MessageBoxText& text,
                                  int scale);
