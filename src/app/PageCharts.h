#pragma once

// The program's chart writer. A result page's chart goes to the viewer as
// soon as it is drawn; its PNG file beside "Temp.htm" is encoded and written
// on a background thread, so the page reaches the screen without waiting
// for the encoder.
void InstallPageChartWriter();
// Returns once every chart file handed to the background thread is written.
void FinishChartFiles();
