#pragma once
// Drawing styles of the curves (graph series).
namespace loopsim {

constexpr int lineStyle = 0;
constexpr int stepsStyle = 1;

}  // namespace loopsim
