/*
 * Stub of the player script "zentroAni.js" for the web export tests.
 * The real player scripts are not part of Pictova.
 */
window.__zentroLoaded = (window.__zentroLoaded || []).concat(['zentroAni.js']);
