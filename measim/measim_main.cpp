/*
 * Repeats dialog, simulation and graph with one set of parameters and one pass object. Stopping in
 * the dialog ends the program with 1, leaving from the graph with 0.
 */
#include "graphwin/graph_window.h"
#include "measim/dialog.h"
#include "measim/graph.h"
#include "measim/measuring_pass.h"
#include "pc/program.h"

namespace {

int runMeasim() {
  measim::Parameters parameters;
  measim::MeasuringPass pass;
  graphwin::initWindow(graphwin::unitWindow());
  for (;;) {
    if (measim::askParameters(parameters) == measim::DialogEnd::Stop) return 1;
    measim::runPass(parameters, pass);
    measim::drawGraph(parameters, pass);
    if (measim::followGraphKeys(pass) == measim::GraphEnd::EndProgram) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) { return pc::runProgram(pc::ScreenKind::Graphics, argc, argv, runMeasim); }
