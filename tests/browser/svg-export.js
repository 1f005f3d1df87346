// Plays the files written by the SVG export tests (tests/files/
// SvgExportBrowserTest.cpp) in headless chromium and prints what it saw as
// JSON; the C++ test checks the values.
//
//   node svg-export.js <folder> <http base A> <http base B>
//
// The folder holds anim.svg, offline.svg, lightbox.svg, page.html,
// high.html, cross.html and zindex.html; both servers serve that folder.
'use strict';
const path = require('path');
const { withBrowser, finishAnimations, pixelPng, fileUrl, run } = require('./lib/browser');

const [folder, httpA, httpB] = process.argv.slice(2);
if (!folder || !httpA || !httpB) {
  process.stderr.write('usage: node svg-export.js <folder> <http base A> <http base B>\n');
  process.exit(2);
}
const file = (name) => fileUrl(path.join(folder, name));

function box(r) {
  return r ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;
}

// What a lightbox put into a document: its styles, its box and caption.
function lightboxState() {
  const q = (id) => document.getElementById(id);
  const overlay = q('ztolightbox');
  if (!overlay) return null;
  const body = q('ztolightboxbody');
  const frame = q('ztolightboxiframe');
  const title = q('ztolightboxtitle');
  const rect = (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  };
  return {
    overlayStyle: overlay.getAttribute('style'),
    closeStyle: overlay.firstElementChild.getAttribute('style'),
    closeText: overlay.firstElementChild.textContent,
    bodyStyle: { left: body.style.left, top: body.style.top, width: body.style.width, height: body.style.height },
    bodyBox: rect(body),
    iframe: {
      style: frame.getAttribute('style'),
      src: frame.getAttribute('src'),
      title: frame.getAttribute('title'),
      frameborder: frame.getAttribute('frameborder'),
      allow: frame.getAttribute('allow'),
      allowfullscreen: frame.getAttribute('allowfullscreen'),
      role: frame.getAttribute('role'),
    },
    title: title
      ? {
          text: title.textContent,
          elements: title.childElementCount,
          position: title.style.position,
          textAlign: title.style.textAlign,
          color: title.style.color,
          left: title.style.left,
          top: title.style.top,
          width: title.style.width,
        }
      : null,
    inForeignObject: !!overlay.closest('foreignObject'),
  };
}

// Closes through the close mark (its click reaches the overlay).
function closeLightbox() {
  document.getElementById('ztolightbox').firstElementChild.click();
  return {
    overlay: !!document.getElementById('ztolightbox'),
    foreignObjects: document.getElementsByTagName('foreignObject').length,
  };
}

async function animations(context) {
  const page = await context.newPage();
  await page.goto(file('anim.svg'));
  const transform = (id) => page.evaluate((i) => getComputedStyle(document.getElementById(i)).transform, id);
  const rectBox = (id) => page.evaluate((i) => {
    const r = document.querySelector('#' + i + '>rect').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, id);
  const classes = (id) => page.evaluate((i) => document.getElementById(i).getAttribute('class'), id);
  const out = {};

  out.s1Rest = await transform('s1');
  out.scRestBox = await rectBox('sc');
  await page.mouse.move(60, 45); // over s1
  await finishAnimations(page);
  out.s1Hover = await transform('s1');
  out.s1HoverBox = await rectBox('s1');
  await page.mouse.move(300, 40); // over sc
  await finishAnimations(page);
  out.s1Left = await transform('s1');
  out.scHoverBox = await rectBox('sc');
  await page.mouse.move(5, 195);
  await finishAnimations(page);

  out.gradientRest = await pixelPng(page, 180, 150);
  await page.mouse.click(30, 140); // btn
  await finishAnimations(page);
  out.gradientClicked = await pixelPng(page, 180, 150);
  out.g1Class = await classes('g1');
  await page.mouse.click(30, 140);
  await finishAnimations(page);
  out.gradientAgain = await pixelPng(page, 180, 150);

  await page.mouse.click(340, 130); // ab
  await page.mouse.click(310, 130); // b
  out.t1Both = await classes('t1');
  await page.mouse.click(310, 130); // b again
  out.t1AbOnly = await classes('t1');
  await page.close();
  return out;
}

async function offline(context) {
  const page = await context.newPage();
  const display = () => page.evaluate(() => getComputedStyle(document.getElementById('h1')).display);
  const out = {};
  await page.goto(file('offline.svg'));
  out.fileDisplay = await display();
  out.fileOtherDisplay = await page.evaluate(() => getComputedStyle(document.getElementById('v1')).display);
  await page.goto(httpA + 'offline.svg');
  out.httpDisplay = await display();
  await page.close();
  return out;
}

async function lightboxes(context) {
  const out = {};
  // Standalone: the overlay lives inside the SVG.
  let page = await context.newPage();
  await page.goto(file('lightbox.svg'));
  await page.mouse.click(80, 45);
  out.standalone = await page.evaluate(lightboxState);
  out.standaloneClosed = await page.evaluate(closeLightbox);
  await page.close();

  // A page of the same origin: the overlay goes into the page, follows its
  // size and goes away on a click.
  page = await context.newPage();
  await page.goto(httpA + 'page.html');
  await page.frameLocator('#f').locator('#lb>rect').click();
  out.samePage = await page.evaluate(lightboxState);
  await page.setViewportSize({ width: 1000, height: 500 });
  await page.waitForFunction(() => document.getElementById('ztolightboxbody').style.width !== '720px');
  out.samePageResized = await page.evaluate(lightboxState);
  out.samePageClosed = await page.evaluate(closeLightbox);
  await page.setViewportSize({ width: 800, height: 600 });
  out.samePageFrameOverlay = await page.frames()[1].evaluate(() => !!document.getElementById('ztolightbox'));
  await page.close();

  // A page whose content lies above z-index 9999: the SVG hosts it.
  page = await context.newPage();
  await page.goto(httpA + 'high.html');
  await page.frameLocator('#f').locator('#lb>rect').click();
  out.highPage = await page.evaluate(() => !!document.getElementById('ztolightbox'));
  out.highFrame = await page.frames()[1].evaluate(lightboxState);
  await page.close();

  // A page of another origin (port): the SVG cannot reach it and hosts it.
  page = await context.newPage();
  await page.goto(httpA + 'cross.html');
  await page.frameLocator('#f').locator('#lb>rect').click();
  out.crossPage = await page.evaluate(() => !!document.getElementById('ztolightbox'));
  out.crossFrame = await page.frames()[1].evaluate(lightboxState);
  await page.close();
  return out;
}

async function zindex(context) {
  const page = await context.newPage();
  await page.goto(httpA + 'zindex.html');
  const out = await page.evaluate(() => ({
    highest: ztoHighestZindex(window, document),
    empty: ztoHighestZindex(window, document.implementation.createHTMLDocument('')),
  }));
  await page.close();
  return out;
}

run(async () =>
  withBrowser(async (context, report) => {
    const results = {
      animations: await animations(context),
      offline: await offline(context),
      lightbox: await lightboxes(context),
      zindex: await zindex(context),
    };
    return { results, report };
  }),
);
