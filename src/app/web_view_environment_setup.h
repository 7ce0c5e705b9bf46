#pragma once
// Gives the core the web engine's side of the shared web-view environment.
void installWebViewEnvironmentFactory();
