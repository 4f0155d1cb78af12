#pragma once
// All simulation blocks: each a plain record, initialised from its constants and stepped once a sample.
#include "blocks/converter.h"
#include "blocks/curtain_rod_ball.h"
#include "blocks/dead_time.h"
#include "blocks/differentiators.h"
#include "blocks/gain.h"
#include "blocks/integrators.h"
#include "blocks/lag.h"
#include "blocks/log_element.h"
#include "blocks/mixed_integral_process.h"
#include "blocks/motor.h"
#include "blocks/real.h"
#include "blocks/sources.h"
