#pragma once

// The program's picture writer. A result page's charts and plots go to the
// viewer as soon as they are drawn; their PNG files beside "Temp.htm" are
// encoded and written on a background thread, so the page reaches the screen
// without waiting for the encoder.
void InstallPageChartWriter();
// Returns once every picture file handed to the background thread is written.
void FinishChartFiles();
