/*
 * Stub of the player script "zentroEase.js" for the web export tests.
 * The real player scripts are not part of Pictova.
 */
window.__zentroLoaded = (window.__zentroLoaded || []).concat(['zentroEase.js']);
