/*
 * An example of the external slots: a water tank with a free outflow as the process, a PI
 * controller whose integral stops at the valve's limits as the controller, a valve that opens
 * between 0 and 1 as the D/A stage, and a level gauge that reads in whole millimetres as the A/D
 * stage. Use it with process type E, controller type E and the keys 8 and 9 on the run screen:
 *
 *     LABKIT_LOOPSIM_HOOKS=build/lib/libloopsim_hooks_example.so build/bin/loopsim
 */
#include <math.h>

#include "loopsim/loopsim_hooks.h"

static double gainP, gainI, sampleTime, integral;
static double inflowGain, tankTau, stepTime, level;

void loopsim_controllerInitA(char processType, double Kp, double Ki, double Kd, double Kx, double Ky,
                             double Kz, double Kv, double KvTau, double Kq, double KqPot, double T) {
  (void)processType, (void)Kd, (void)Kx, (void)Ky, (void)Kz, (void)Kv, (void)KvTau, (void)Kq, (void)KqPot;
  gainP = Kp;
  gainI = Ki;
  sampleTime = T;
  integral = 0;
}

void loopsim_controllerInitB(char processType, double Kp, double Ki, double Kd, double Kx, double Ky,
                             double Kz, double Kv, double KvTau, double Kq, double KqPot, double T) {
  (void)processType, (void)Kp, (void)Ki, (void)Kd, (void)Kx, (void)Ky, (void)Kz, (void)Kv, (void)KvTau,
      (void)Kq, (void)KqPot, (void)T;
}

void loopsim_controllerStep(double E, double* Mp, double* Mi, double* Md, double* Mx, double* My,
                            double* Mz, double* Mv, double* Mq) {
  double proportional = gainP * E;
  double next = integral + gainI * sampleTime * E;
  /* The integral does not wind up while the valve is against a stop. */
  if (proportional + next >= 0 && proportional + next <= 1) integral = next;
  *Mp = proportional;
  *Mi = integral;
  *Md = *Mx = *My = *Mz = *Mv = *Mq = 0;
}

double loopsim_daStep(double M) { return M < 0 ? 0 : M > 1 ? 1 : M; }

void loopsim_processInit(char processType, double Kproces, double Tau, double T) {
  (void)processType;
  inflowGain = Kproces;
  tankTau = Tau > 0 ? Tau : 1;
  stepTime = T;
  level = 0;
}

void loopsim_processInitB(char processType, double Kproces, double Tau, double T) {
  (void)processType, (void)Kproces, (void)Tau, (void)T;
}

/* The level in metres: inflow through the valve, outflow growing with the square root of the level. */
double loopsim_processStep(double u) {
  level += (inflowGain * u - sqrt(level)) * stepTime / tankTau;
  if (level < 0) level = 0;
  return level;
}

double loopsim_adStep(double C) { return floor(C * 1000 + 0.5) / 1000; }
