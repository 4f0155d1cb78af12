/*
 * Feeds one input to nine blocks in parallel and adds their outputs, each block's gain being a
 * fixed share of K.
 */
#include "blocks/mixed_integral_process.h"

namespace blocks {

void SpecialIntegralBlock::init(Real K, Real tau, Real T) {
  direct.init(1.31 * K);
  integral.init(0.08 * K, T);
  derivative.init(-0.19 * K, T);
  // With gain 0 the term adds nothing for finite inputs.
  derivative2.init(0 * K, T);
  derivative3.init(-0.02 * K, T);
  integral2.init(0 * K, T);
  lag.init(-0.7 * K, 1 * tau, T);
  logTerm.init(19.2 * K, 0.1 * K);
  drift.init(1 * K, T);
}

Real SpecialIntegralBlock::step(Real u) {
  // Each block is stepped exactly once a sample, as the integrators, differentiators and lag move
  // their state on.
  Real driftOut = drift.step(u);
  Real logOut = logTerm.step(u);
  Real lagOut = lag.step(u);
  Real integral2Out = integral2.step(u);
  Real derivative3Out = derivative3.step(u);
  Real derivative2Out = derivative2.step(u);
  Real derivativeOut = derivative.step(u);
  Real integralOut = integral.step(u);
  Real directOut = direct.step(u);
  return directOut + integralOut + derivativeOut + derivative2Out + derivative3Out + integral2Out + lagOut +
         logOut + driftOut;
}

}  // namespace blocks
