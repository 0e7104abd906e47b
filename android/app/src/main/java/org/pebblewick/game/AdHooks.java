// Where advertisements would be shown. Every hook is empty: the game ships
// without advertisements. An integrator who puts an ads provider in here
// must keep the rules for apps made for children:
//
//  - no advertisement at launch: the game asks for a banner only inside its
//    activities and for a full-screen advertisement only when the child
//    leaves one, never before the home scene is up;
//  - every advertisement can be closed, with a close control that is plainly
//    visible and works at once; no advertisement that must be watched to the
//    end, none that covers the game's own buttons;
//  - only a provider certified for families (self-certified for children's
//    apps under the store's family rules), with its settings for
//    child-directed treatment on, so that only advertisements fit for
//    children are served;
//  - no advertising id, no location and no other identifier of the device
//    or the child is read or sent, and nothing is personalised;
//  - an advertisement that leads out of the app (a store page, a web page)
//    goes through GrownUpGate first.
//
// The hooks run on the UI thread; they must return at once and must never
// throw into the game.
package org.pebblewick.game;

import android.app.Activity;

public class AdHooks {
    // A banner while the scene runs (the game asks when an activity is built).
    public void showBanner(Activity activity) {}

    // No banner (home scene, menu and the activities without one).
    public void hideBanner(Activity activity) {}

    // A full-screen advertisement may appear; the game has already changed scene.
    public void showFullScreen(Activity activity) {}
}
