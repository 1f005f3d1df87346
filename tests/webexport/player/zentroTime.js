/*
 * Stub of the player script "zentroTime.js" for the web export tests.
 * The real player scripts are not part of Pictova.
 */
window.__zentroLoaded = (window.__zentroLoaded || []).concat(['zentroTime.js']);
