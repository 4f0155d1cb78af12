/*
 * External process, controller and converters for loopsim.
 *
 * loopsim has eight slots that a user may fill with his own code without changing the program:
 * build a shared library that exports some or all of the functions below (C linkage, these exact
 * names), and name it in the environment variable LABKIT_LOOPSIM_HOOKS when starting loopsim:
 *
 *     cc -shared -fPIC -o libmyloop.so myloop.c
 *     LABKIT_LOOPSIM_HOOKS=./libmyloop.so loopsim
 *
 * A slot that the library does not export keeps its built-in default; loopsim names it at start.
 * The slots are used when the system says so:
 *
 *   process type E (or e)       loopsim_processInit at set-up, loopsim_processStep every sub-step
 *   controller type E           loopsim_controllerStep every sample
 *   D/A type E (key 8)          loopsim_daStep every sample, on the controller output
 *   A/D type E (key 9)          loopsim_adStep every sample, on the process output
 *
 * and the three init slots are called at every set-up of a system whatever the types are, so that
 * a library can see every system's constants. A set-up happens before every redraw of the curves:
 * the whole run is recomputed from sample 0, so an init must bring the library's state back to rest.
 *
 * The process is stepped ten times per sample: its init is called first with the sampling time T
 * and then again with T/10, which is the step time in force. Times are in seconds.
 */
#ifndef LOOPSIM_HOOKS_H
#define LOOPSIM_HOOKS_H

#ifdef __cplusplus
extern "C" {
#endif

/* At every set-up, with the controller constants and the sampling time; A first, then B.
   Defaults: nothing. */
typedef void loopsim_controllerInit_fn(char processType, double Kp, double Ki, double Kd, double Kx,
                                       double Ky, double Kz, double Kv, double KvTau, double Kq,
                                       double KqPot, double T);
/* One sample of an external controller: sets the eight term outputs from the error E; the
   controller output is their sum. Default: all eight 0. */
typedef void loopsim_controllerStep_fn(double E, double* Mp, double* Mi, double* Md, double* Mx,
                                       double* My, double* Mz, double* Mv, double* Mq);
/* One sample of an external D/A stage on the controller output. Default: M unchanged. */
typedef double loopsim_daStep_fn(double M);
/* Set-up of an external process (processInit) and of every process (processInitB).
   Defaults: nothing. */
typedef void loopsim_processInit_fn(char processType, double Kproces, double Tau, double T);
/* One sub-step of an external process: its output for the input u. Default: 1. */
typedef double loopsim_processStep_fn(double u);
/* One sample of an external A/D stage on the process output. Default: C unchanged. */
typedef double loopsim_adStep_fn(double C);

loopsim_controllerInit_fn loopsim_controllerInitA;
loopsim_controllerStep_fn loopsim_controllerStep;
loopsim_controllerInit_fn loopsim_controllerInitB;
loopsim_daStep_fn loopsim_daStep;
loopsim_processInit_fn loopsim_processInit;
loopsim_processStep_fn loopsim_processStep;
loopsim_processInit_fn loopsim_processInitB;
loopsim_adStep_fn loopsim_adStep;

#ifdef __cplusplus
}
#endif

#endif
