#pragma once
// Registers the community's pictures compiled into the program (once; later calls do nothing).
void initCommunityAssets();
