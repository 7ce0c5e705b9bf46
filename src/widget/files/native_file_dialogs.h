#pragma once
// Puts the platform's open- and save-file dialogs behind the core's file dialog hooks.
class NativeFileDialogs {
public:
    static void install();
};
