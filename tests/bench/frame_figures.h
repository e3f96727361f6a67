// The frame figures the benchmark table prints, measured on the table scene as the window
// draws it.
#pragma once

struct FrameFigures {
  double median_ms = -1, p99_ms = -1;  // a card flying across the table, a frame every 16 ms
  double waiting_cpu_percent = -1;     // his clock running for 14 s, redrawn as the window does
};

FrameFigures measure_card_flight();
