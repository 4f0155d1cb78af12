/*
 * Draws the help page and the curve legend straight onto the graphics screen, in colours taken
 * from the caller's ColourTable. The help text is converted to code page 865 once and kept, while
 * the legend is converted at each drawing. showHelp clears the whole screen, so the graph has to
 * be drawn again afterwards; showLegend covers only a box near the lower right corner. Both leave
 * their last drawing colour set.
 */
#include "loopsim/help_screen.h"

#include "graphwin/graph_window.h"
#include "loopsim/texts.h"
#include "pc/cp865.h"
#include "pc/graphics.h"

namespace loopsim {
namespace {

// Pixels from one text row to the next, shared by the help page and the legend.
constexpr int lineSpacing = 11;

std::array<std::string, 37> makeHelpLines() {
  const std::string blank(72, ' ');
  // A null entry stands for an empty row. The size is fixed at 37 here, in the result and in the
  // header, so all three change together; entries left out at the end would be null and come out
  // blank.
  const char* lines[37] = {
      "Retning af ændringer:        +     = stigende     -    = faldende       ",
      "Effekt af ændringer: denne:  shift = forstærk     ctrl = forstærk meget ",
      "                     alle:   *     = forstærk     /    = formindsk      ",
      "                             0  efterfulgt af type     = nulstil        ",
      nullptr,
      "Ændringer af controler:                                                 ",
      "   p = P-controler       x = 2.dif. controler      v = 1.ord. controler ",
      "   i = I-controler       y = 3.dif. controler      b =   -do-  tidskonst",
      "   d = D-controler       z = 2.int. cotroler       q = loga. controler  ",
      "                                                   a =   -do-  potens   ",
      "Ændring af system:                                                      ",
      "   t = samplingstid      n = antal samplinger      f = forsinkelse      ",
      nullptr,
      "   1   = kun normal controler og normal proces                          ",
      "   2   = DA-trin  (on/off)           3 = AD-trin (on/off)               ",
      "   4,5 = Vælg DA-type (-+ / +)       6 = Vælg DA-type                   ",
      "       efterfulgt af type:  1-9 / a / b / c / t  = 1-9/12/18/24/1,5 bit ",
      "   8   = ekstern controler2 trin     9 = ekstern proces2 trin           ",
      nullptr,
      "Ændring af reference / referencetype:                                   ",
      "   s = STEP       r = RAMPE       u = PULS      ~ = SINUS  (+ / +-)     ",
      "   S,^S = styrke(Amp)   U,^U = periode(Frek)  R = Kurve  ^R = Cont.ref. ",
      nullptr,
      "Ændring i grafer:                                                       ",
      "   blank = genoptegn    <- -> = flyt \"vindue\" til venstre/höjre (ctrl)  ",
      "   g   efterfulgt af graftype (r, e, c, o, m, p, i, d, a)  medtag/fjern ",
      "          r=reference, e=fejl, c=målt output, o=faktisk output,         ",
      "          m=samlet controler, p/i/d=P/I/D-controler, a=alle ordinære    ",
      "   @   autimatisk tidsskiftet graf                                      ",
      nullptr,
      "Andre funktioner:                                                       ",
      "   F1  = Hjælp                        w = Write parm. til BATCHLOG.     ",
      "   F2  = Vis farvebrug                      kan anvendes som inut.      ",
      "    ?  = Vis aktuele parametre        l = Logning af grafdata (.PRN)    ",
      "    c  = Farve / sort-hvid                                               ",
      nullptr,
      "   ESC = afslut aktuelt system                                          ",
  };
  std::array<std::string, 37> result;
  // Converting turns each Danish letter from several source bytes into one character, which keeps
  // the columns aligned on the screen.
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = lines[i] ? pc::toCp865(lines[i]) : blank;
  return result;
}

}  // namespace

const std::array<std::string, 37>& helpLines() {
  // Built at the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::array<std::string, 37> lines = makeHelpLines();
  return lines;
}

void showHelp(const ColourTable& colours) {
  // Set before the clear, so that the emptied screen takes the help background.
  pc::setBkColor(colours.helpBack);
  pc::clearDevice();
  // macroTextOnShow compares this counter with the one stored when a macro text was shown, so the
  // step makes such a text count as gone.
  ++graphwin::unitWindow().statusChanges;  // the help covers the status line too
  pc::setColor(colours.panelText);
  pc::outTextXY(10, lineSpacing, titleLine);
  // The rows run from y = 44 to 44 + 36 * 11 = 440, so a longer text needs a screen with room
  // below that.
  int y = 4 * lineSpacing;  // two blank lines under the title
  for (const std::string& line : helpLines()) {
    pc::outTextXY(10, y, line);
    y += lineSpacing;
  }
}

void showLegend(const ColourTable& colours) {
  const graphwin::GraphWindow& w = graphwin::unitWindow();
  int width = graphwin::width(w), height = graphwin::height(w);
  pc::setFillStyle(pc::FillPattern::Solid, colours.panelBack);
  // The box hangs on the lower right corner and is 316 by 121 pixels: on a 640 by 480 window it
  // spans x 134 to 450 and y 339 to 460.
  pc::bar(width - 506, height - 141, width - 190, height - 20);
  int x = width - 496;
  pc::setColor(colours.panelText);
  pc::outTextXY(x, height - 130, "Grafernes farver: ");
  struct LegendLine {
    int colour;
    const char* text;
  };
  // Each name is drawn in its curve's own colour. In black and white these colours are all 0 on a
  // panel of 15, so the names stay readable but no longer tell the curves apart.
  const LegendLine lines[] = {
      {colours.R, "Rn   (reference)                      "},
      {colours.E, "En   (fejl)                           "},
      {colours.C, "Cn   (procesoutput:  målt)            "},
      {colours.M, "Mn   (controleroutput:  samlet)       "},
      {colours.Mp, "Mnp  (controleroutput:  proportional) "},
      {colours.Mi, "Mni  (controleroutput:  integral)     "},
      {colours.Md, "Mnd  (controleroutput:  diferential)  "},
      {colours.EO, "EOn  (fejl: faktiske)                 "},
      {colours.O, "On   (procesoutput:  faktiske)        "},
  };
  // Nine rows from here end at height - 31. A tenth would start at height - 20, the bottom edge of
  // the box, so another curve needs a taller box.
  int y = height - 119;
  for (const LegendLine& line : lines) {
    pc::setColor(line.colour);
    pc::outTextXY(x, y, pc::toCp865(line.text));
    y += lineSpacing;
  }
}

}  // namespace loopsim
