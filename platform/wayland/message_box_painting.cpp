/*
 * Prepares, measures and draws a message box's text and parts with pango and cairo. The strings
 * are first split and made valid UTF-8, then measured into a layout, and that layout and the same
 * strings go to the painter. Measuring and painting build their text layout through the same
 * helper, so the font and resolution agree and the measured widths hold when drawn. No state is
 * kept between calls; each function releases the pango layout it makes.
 */
#include "platform/wayland/message_box_painting.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/window_core/message_box_look.h"

namespace {

// The caption's inset in the box's own title bar, as on X11.
constexpr int kTitleInset = 8;
// A plain sans face at the size of a desktop's dialog text; the resolution
// is fixed so that the box's size does not depend on the desktop's settings.
const char kFontName[] = "Sans 9";
// In dots per inch: a 9 point font comes to 9 * 96 / 72 = 12 units.
constexpr double kFontResolution = 96.0;

// Takes the colour as 0xRRGGBB; 0x336699 becomes 0.2, 0.4, 0.6. It stays cr's source until the
// next call, so each shape or text is drawn after its own colour is set.
void SetColour(cairo_t* cr, uint32_t colour) {
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                       (colour & 0xff) / 255.0);
}

// The caller owns the result and releases it with g_object_unref. The layout keeps its own copy of
// the font description, so that can be freed here. The resolution changes on the context after the
// layout was made, so the layout must be told to drop what it derived from it.
PangoLayout* MakeTextLayout(cairo_t* cr) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), kFontResolution);
  PangoFontDescription* font = pango_font_description_from_string(kFontName);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_context_changed(layout);
  return layout;
}

// Replaces the layout's text, so a caller must set its own text again before drawing.
int TextWidth(PangoLayout* layout, const std::string& text) {
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  return width;
}

// The point is the top left of the text, not its baseline, and the text takes cr's current colour.
void DrawText(cairo_t* cr, PangoLayout* layout, double x, double y, const std::string& text) {
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}

// Bytes that are not UTF-8 become the replacement character. GLib allocates the new string, so it
// is copied and then freed with g_free.
std::string ValidText(const char* text) {
  gchar* valid = g_utf8_make_valid(text, -1);
  std::string result = valid;
  g_free(valid);
  return result;
}

}  // namespace

// A null text is treated as an empty one. Lines are split first and repaired one by one.
MessageBoxText MakeMessageBoxText(const char* text, const char* caption) {
  MessageBoxText result;
  for (const std::string& line : SplitMessageLines(text != nullptr ? text : ""))
    result.lines.push_back(ValidText(line.c_str()));
  result.caption = ValidText(caption != nullptr ? caption : "Error");
  return result;
}

MessageBoxLayout MeasureMessageBox(const MessageBoxText& text, bool drawsTitle, int maxWidth,
                                   int maxHeight) {
  // Nothing is drawn on this one-pixel surface; it only gives pango a cairo context to measure
  // with.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = MakeTextLayout(cr);

  MessageBoxMetrics metrics;
  // One line's box, the same for every line, empty ones included.
  pango_layout_set_text(layout, "Ag", -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  metrics.lineHeight = std::max(1, logical.height);
  // The baseline comes in pango units, 1024 to a pixel, and is rounded to whole pixels.
  metrics.ascent = PANGO_PIXELS(pango_layout_get_baseline(layout));
  for (const std::string& line : text.lines) metrics.lineWidths.push_back(TextWidth(layout, line));
  metrics.buttonTextWidth = TextWidth(layout, kMessageBoxButtonText);

  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return LayMessageBox(metrics, drawsTitle, maxWidth, maxHeight);
}

// The save and restore give the caller back its clip and colour. The clip keeps a line wider than
// the box from painting outside it.
void PaintMessageBox(cairo_t* cr, const MessageBoxLayout& box, const MessageBoxText& text) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, box.width, box.height);
  cairo_clip(cr);
  SetColour(cr, kMessageBoxFaceColour);
  cairo_paint(cr);
  PangoLayout* layout = MakeTextLayout(cr);

  if (box.titleHeight > 0) {
    SetColour(cr, kMessageBoxTitleColour);
    cairo_rectangle(cr, 0, 0, box.width, box.titleHeight);
    cairo_fill(cr);
    SetColour(cr, kMessageBoxTitleTextColour);
    DrawText(cr, layout, kTitleInset, (box.titleHeight - box.lineHeight) / 2, text.caption);
  }

  SetColour(cr, kMessageBoxTextColour);
  // Bounded by the text too, so that a layout measured from a longer text cannot index past the
  // lines.
  const int lines = std::min<int>(box.visibleLines, static_cast<int>(text.lines.size()));
  for (int i = 0; i < lines; ++i)
    DrawText(cr, layout, box.textX, box.textY + i * box.lineHeight, text.lines[i]);

  const MessageBoxRectangle& button = box.button;
  SetColour(cr, kMessageBoxButtonColour);
  cairo_rectangle(cr, button.x, button.y, button.width, button.height);
  cairo_fill(cr);
  // A one-unit edge just inside the button, as X11 draws a rectangle's outline.
  SetColour(cr, kMessageBoxButtonEdgeColour);
  cairo_set_line_width(cr, 1.0);
  // A stroke lies half on each side of its path. For x 10 and width 80 the path runs from 10.5 to
  // 89.5, so the edge fills whole units from 10 to 90 and stays sharp.
  cairo_rectangle(cr, button.x + 0.5, button.y + 0.5, button.width - 1, button.height - 1);
  cairo_stroke(cr);
  SetColour(cr, kMessageBoxTextColour);
  const int okWidth = TextWidth(layout, kMessageBoxButtonText);
  DrawText(cr, layout, button.x + (button.width - okWidth) / 2,
           button.y + (button.height - box.lineHeight) / 2, kMessageBoxButtonText);

  g_object_unref(layout);
  cairo_restore(cr);
}

// The caller owns the surface. A 300 x 120 layout at scale 2 gives 600 x 240 pixels, drawn at that
// resolution and not enlarged afterwards. The flush completes pending drawing before the pixels
// are read directly.
cairo_surface_t* RenderMessageBox(const MessageBoxLayout& layout, const MessageBoxText& text,
                                  int scale) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width * scale, layout.height * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  PaintMessageBox(cr, layout, text);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}
