#pragma once
struct CollageActions;
struct CollagePageActions;

// Registers the phone collage page's controller in the route's scope, under the common base type
// CollageController, with the route's arguments, the router's back and the window's sheets.
struct CollageBinding {
    static void dependencies();
    // The window's sheets, picker, routes and save for the phone page.
    static CollagePageActions windowDeps();
    // The phone colour sheet for the background.
    static void installColorSheet(CollageActions& deps);
};
