#pragma once
// The demo's chart data: estimated population by prefecture (in ten thousands),
// the five largest and the rest, each slice with its colour.
#include "demo/TeeChart.h"

// Replaces the series' slices with the population data and sets its radii.
void FillPopulationPie(TPieSeries& pie);
