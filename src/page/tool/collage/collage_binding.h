#pragma once

// Registers the phone collage page's controller in the route's scope, under the common base type
// CollageController, with the route's arguments and the router's back.
struct CollageBinding {
    static void dependencies();
};
