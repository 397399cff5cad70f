// The main window of a layout file as a picture, for translators and skin
// makers: the real window (CLanscoutDlg) on the headless backend, with
// three sample devices listed, the middle one selected, and the search
// countdown showing 7 - what the program shows three seconds into a search.
// Nothing goes to the network: discovery is never started, so the window's
// search has no worker to send through.
#pragma once

#include <string>

// Renders dialog 201, look "Standard", of `layoutFile` with its image paths
// resolved against `sharedFolder` (which holds TesqaSearchTools\Picture)
// at the display scale `scale` (1 to 4) and writes it to `pngPath`. False
// with `error` set when the picture cannot be written.
bool RenderMainWindow(const std::wstring& layoutFile, const std::wstring& sharedFolder, const std::string& pngPath,
                      double scale, std::string* error);

// Writes the program's skin images into the working folder's Picture
// folder, as every start of the program does. False with `error` set when
// they cannot be written.
bool WriteWorkingSkinImages(std::string* error);
