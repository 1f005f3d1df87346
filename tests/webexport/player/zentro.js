/*
 * Stub of the player script "zentro.js" for the web export tests: initZentro
 * shows the slides' base element and answers a player object whose calls
 * are recorded in window.__zentroCalls. The real player is not part of Pictova.
 */
window.__zentroCalls = [];
window.__zentroLoaded = (window.__zentroLoaded || []).concat(['zentro.js']);
function initZentro() {
  window.__zentroCalls.push({ name: 'initZentro', args: Array.prototype.slice.call(arguments) });
  var base = document.getElementById('ztobase');
  if (base) base.style.display = 'block';
  var record = function (name) {
    return function () {
      window.__zentroCalls.push({ name: name, args: Array.prototype.slice.call(arguments).map(function (a) {
        return a instanceof Element ? '#' + a.id : a;
      }) });
    };
  };
  var player = {};
  ['goto', 'prev', 'next', 'play', 'stop', 'lightbox', 'animateTo'].forEach(function (n) { player[n] = record(n); });
  return player;
}
