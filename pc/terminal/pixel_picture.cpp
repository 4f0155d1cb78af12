/*
 * Parses the graphics setting and turns a block of pixels into the bytes that draw it. After one
 * size check, sixel and kitty blocks go to their own encoders, while iTerm2's go through a chafa
 * canvas that is built, printed and released within the call. An empty string means no picture.
 */
#include "pc/terminal/pixel_picture.h"

#include <chafa.h>

#include "pc/terminal/kitty_encoder.h"
#include "pc/terminal/sixel_encoder.h"

#include <cstdint>

namespace pc {

GraphicsChoice graphicsSetting(std::string_view text) {
  if (text == "kitty") return {true, PixelProtocol::Kitty};
  if (text == "sixel") return {true, PixelProtocol::Sixel};
  if (text == "iterm") return {true, PixelProtocol::Iterm};
  // Chosen without a protocol, which ends the search; the empty choice below, for unknown or empty
  // text, lets it go on.
  if (text == "symbols") return {true, std::nullopt};
  return {};
}

std::string encodePixels(PixelProtocol protocol, const PixelBlock& block) {
  const int width = block.columns * block.cellWidth;
  const int height = block.rows * block.cellHeight;
  // The sixel and chafa paths read pixels by these products without checking again: 10 x 2 cells
  // of 8 x 16 need exactly 80 x 32 = 2560 pixels.
  if (width <= 0 || height <= 0 || block.pixels.size() != static_cast<std::size_t>(width) * height) return {};
  // Sixels and packed kitty pictures are made here; chafa makes iTerm2's.
  if (protocol == PixelProtocol::Sixel) return encodeSixels(block);
  if (protocol == PixelProtocol::Kitty) return encodeKitty(block);
  std::vector<std::uint8_t> bytes;
  // Four bytes a pixel: chafa's scaler garbles three-byte rows whose length is no multiple of four.
  bytes.reserve(block.pixels.size() * 4);
  for (const Rgb& p : block.pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, 0xFF});

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2);
  chafa_canvas_config_set_geometry(config, block.columns, block.rows);
  chafa_canvas_config_set_cell_geometry(config, block.cellWidth, block.cellHeight);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_work_factor(config, 1.0f);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, bytes.data(), width, height, width * 4);
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  GString* printed = chafa_canvas_print(canvas, info);
  std::string out(printed->str, printed->len);
  // This frees the characters along with the GString, so the copy above has to come first.
  g_string_free(printed, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return out;
}

}  // namespace pc
