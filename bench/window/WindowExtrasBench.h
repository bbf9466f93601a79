#pragma once
// Benchmarks of the window's facing view and of Ctrl+wheel zoom, on whatever
// document the window shows (bench_window: its dense pages).
class TkvPrevForm;

// Next / prior pair of facing pages in the whole-pair view.
void BenchFacingPaging(TkvPrevForm& window, int rounds);
// Ctrl+wheel up and down about a point of the page, from the page-width view.
void BenchCtrlWheelZoom(TkvPrevForm& window, int rounds);
