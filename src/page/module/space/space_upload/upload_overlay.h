#pragma once
// Binds an upload's loading texts and fractions to the window's loading overlay.
struct SpaceUploadActions;

void showUploadOnOverlay(SpaceUploadActions& upload);
