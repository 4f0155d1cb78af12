#include "pc/terminal/text_layout.h"

#include <algorithm>
#include <array>

#include "pc/font.h"

namespace pc {
namespace {

struct GlyphBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What one drawn character's box shows now.
struct GlyphLook {
  int ink = 0;         // pixels the glyph sets
  int inkShown = 0;    // of those, still in the text's colour
  int paper = 0;       // pixels the glyph leaves
  int paperOther = 0;  // of those, in another colour
  int claimed = 0;     // pixels of a newer text's characters shown
  std::array<int, 16> paperColours{};
};

// Both look() and claim() index the pixels without a check of their own, so a box must pass here
// first. A box partly off the picture fails as a whole.
bool onScreen(const VideoAdapter& v, const GlyphBox& b) {
  return b.left >= 0 && b.top >= 0 && b.left + b.width <= v.width && b.top + b.height <= v.height;
}

GlyphLook look(const VideoAdapter& v, const Font& font, const DrawnText& t, std::uint8_t ch, const GlyphBox& b,
               const std::vector<bool>& claimed) {
  GlyphLook l;
  const int m = t.magnification;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      // Box pixels are screen pixels; dividing by the magnification finds the font pixel, so at
      // magnification 2 the screen columns 6 and 7 both test font column 3.
      const std::size_t at = static_cast<std::size_t>(b.top + y) * v.width + b.left + x;
      const int colour = v.pixels[at] & 15;
      if (claimed[at]) ++l.claimed;
      if (font.pixel(ch, x / m, y / m)) {
        ++l.ink;
        if (colour == t.colour) ++l.inkShown;
      } else {
        ++l.paper;
        if (colour != t.colour) {
          ++l.paperOther;
          ++l.paperColours[static_cast<std::size_t>(colour)];
        }
      }
    }
  }
  return l;
}

// Most of its ink in its colour (a box drawn over its top leaves it readable), standing out from
// what is around it, and not under a newer text.
bool shows(const GlyphLook& l) {
  return l.inkShown * 4 >= l.ink * 3 && (l.paper == 0 || l.paperOther * 2 >= l.paper) &&
         l.claimed * 2 < l.ink + l.paper;
}

void claim(const VideoAdapter& v, const GlyphBox& b, std::vector<bool>& claimed) {
  for (int y = 0; y < b.height; ++y) {
    std::fill_n(claimed.begin() + static_cast<std::ptrdiff_t>(b.top + y) * v.width + b.left, b.width, true);
  }
}

std::uint8_t attributeOf(const VideoAdapter& v, const DrawnText& t, const GlyphLook& l) {
  // The commonest colour among the differing paper pixels wins, the lowest index on a tie.
  const auto around = static_cast<std::uint8_t>(std::max_element(l.paperColours.begin(), l.paperColours.end()) -
                                                l.paperColours.begin());
  // A character that passed shows() has no differing paper only when its glyph fills the box.
  // There is then no surrounding colour to read, so black text gets 7 behind it and other colours
  // get 0.
  const std::uint8_t background = l.paperOther > 0 ? around : (t.colour == 0 ? 7 : 0);
  return static_cast<std::uint8_t>(shownColourIndex(v, background) << 4 |
                                   shownColourIndex(v, static_cast<std::uint8_t>(t.colour)));
}

// The runs of one text that show; blanks count where they stand between shown characters.
void addShownRuns(const VideoAdapter& v, const DrawnText& t, std::vector<bool>& claimed, std::vector<ShownText>& out) {
  const FontLoad load = consoleFont(t.glyphHeight);
  if (!load.font) return;
  const int m = std::max(1, t.magnification);
  const GlyphBox first{t.x, t.y, 8 * m, t.glyphHeight * m};
  ShownText run;  // open while it has cells
  std::size_t blanksPending = 0;
  // Pending blanks are dropped here, so a run never ends in blanks. The reset also makes the
  // moved-from run usable again.
  auto finish = [&] {
    if (!run.cells.empty()) out.push_back(std::move(run));
    run = ShownText{};
    blanksPending = 0;
  };
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(t.text[i]);
    GlyphBox b = first;
    b.left += static_cast<int>(i) * b.width;
    if (!onScreen(v, b)) {
      finish();
      continue;
    }
    const GlyphLook l = look(v, *load.font, t, ch, b, claimed);
    // A glyph without ink cannot be judged, so it waits for the next character that shows. In "A
    // B" the two blanks join the run with B's attribute; blanks before the first shown character
    // are discarded.
    if (l.ink == 0) {
      ++blanksPending;
      continue;
    }
    if (!shows(l)) {
      finish();
      continue;
    }
    // Claimed only once the character is known to show: a newer character that has been erased
    // must not hide an older one.
    claim(v, b, claimed);
    const std::uint8_t attr = attributeOf(v, t, l);
    if (run.cells.empty()) {
      run = ShownText{b.left, b.top, b.width, b.height, {}};
    } else {
      run.cells.insert(run.cells.end(), blanksPending, Cell{' ', attr});
    }
    blanksPending = 0;
    run.cells.push_back(Cell{ch, attr});
  }
  finish();
}

// Texts drawn at one height make one line of the screen, in the order of their columns.
struct TextLine {
  std::size_t first = 0;  // into the texts, which are in the order of the screen
  std::size_t count = 0;
  int row = 0;
};

std::vector<TextLine> linesOf(const VideoAdapter& v, const std::vector<ShownText>& texts, PictureArea area) {
  std::vector<TextLine> lines;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!lines.empty() && texts[lines.back().first].y == texts[i].y) {
      ++lines.back().count;
      continue;
    }
    const ShownText& t = texts[i];
    lines.push_back({i, 1, area.top + (t.y + t.height / 2) * area.rows / v.height});
  }
  return lines;
}

// Every line on a row of its own, in the screen's order, each as near the row its middle falls on
// as the lines around it allow. Where there are more lines than the picture has rows, the last
// ones are left out: lines written over each other could not be read either.
void giveRows(std::vector<TextLine>& lines, PictureArea area) {
  if (area.rows <= 0) {
    lines.clear();
    return;
  }
  if (lines.size() > static_cast<std::size_t>(area.rows)) lines.resize(static_cast<std::size_t>(area.rows));
  const int last = area.top + area.rows - 1;
  int next = area.top;
  for (TextLine& line : lines) {
    line.row = std::max(line.row, next);
    next = line.row + 1;
  }
  int limit = last;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    line->row = std::min(line->row, limit);
    limit = line->row - 1;
  }
}

bool joins(const ShownText& a, const ShownText& b) { return a.y == b.y && a.x + a.width * static_cast<int>(a.cells.size()) == b.x; }

// The glyphs of a text are unreadable as blocks: the characters under its middle show its background.
void clearUnderText(const VideoAdapter& v, const ShownText& t, PictureArea area, Screen& s) {
  const int first = area.left + t.x * area.columns / v.width;
  const int last = area.left + (t.x + t.width * static_cast<int>(t.cells.size()) - 1) * area.columns / v.width;
  const int top = area.top + (t.y + t.height / 4) * area.rows / v.height;
  const int bottom = area.top + (t.y + t.height * 3 / 4) * area.rows / v.height;
  // front() needs a run with at least one cell, which addShownRuns() ensures by dropping empty
  // ones.
  const Cell blank{' ', t.cells.front().attr};
  for (int row = std::max(top, 0); row <= std::min(bottom, s.rows - 1); ++row) {
    for (int column = std::max(first, 0); column <= std::min(last, s.columns - 1); ++column) s.at(column, row) = blank;
  }
}

}  // namespace

std::vector<ShownText> visibleTexts(const VideoAdapter& v) {
  std::vector<bool> claimed(v.pixels.size(), false);
  std::vector<ShownText> out;
  for (auto t = v.drawnTexts.rbegin(); t != v.drawnTexts.rend(); ++t) addShownRuns(v, *t, claimed, out);
  // Runs at the same position stay in the order found, the newer text first.
  std::stable_sort(out.begin(), out.end(), [](const ShownText& a, const ShownText& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return out;
}

void layTexts(const VideoAdapter& v, const std::vector<ShownText>& texts, PictureArea area, Screen& s) {
  for (const ShownText& t : texts) clearUnderText(v, t, area, s);
  std::vector<TextLine> lines = linesOf(v, texts, area);
  giveRows(lines, area);
  for (const TextLine& line : lines) {
    // The texts of a line keep their columns where they can, with a blank between them unless they
    // join in the picture.
    int free = 0;
    for (std::size_t i = line.first; i < line.first + line.count; ++i) {
      const ShownText& t = texts[i];
      if (i > line.first && !joins(texts[i - 1], t)) ++free;
      const int size = static_cast<int>(t.cells.size());
      const int column = std::max(free, std::min(area.left + t.x * area.columns / v.width, s.columns - size));
      const int count = std::min(size, s.columns - column);
      if (count <= 0) break;
      std::copy_n(t.cells.begin(), count, s.cells.begin() + static_cast<std::ptrdiff_t>(line.row) * s.columns + column);
      free = column + count;
    }
  }
}

}  // namespace pc
