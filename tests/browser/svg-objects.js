// Checks files written by the SVG object writer tests (tests/files/
// SvgObjectExportBrowserTest.cpp) in headless chromium and prints what it
// saw as JSON; the C++ test checks the values.
//
//   node svg-objects.js <folder>
//
// The folder holds:
//   fidelity.svg  an 800 x 600 slide: a 1:1 screenshot is written to
//                 fidelity.png;
//   links.svg     groups with onclick attributes: each is run against a
//                 stub window, and the calls it made are reported by id;
//   hostile.svg   nested SVG pictures from outside: the dialogs the page
//                 opened while it loaded and was clicked are counted;
//   pictures.svg  symbols: every image's natural size is reported by the
//                 symbol's id (0 x 0 when it does not decode).
'use strict';
const fs = require('fs');
const path = require('path');
const { withBrowser, fileUrl, run } = require('./lib/browser');

const [folder] = process.argv.slice(2);
if (!folder) {
  process.stderr.write('usage: node svg-objects.js <folder>\n');
  process.exit(2);
}
const file = (name) => path.join(folder, name);

async function fidelity(context) {
  const page = await context.newPage();
  await page.goto(fileUrl(file('fidelity.svg')));
  await page.evaluate(() => Promise.all([...document.images].map((i) => i.decode().catch(() => null))));
  await page.waitForTimeout(100);
  await page.screenshot({ path: file('fidelity.png'), clip: { x: 0, y: 0, width: 800, height: 600 } });
  await page.close();
  return true;
}

async function links(context) {
  const page = await context.newPage();
  await page.goto(fileUrl(file('links.svg')));
  const calls = await page.evaluate(() => {
    const out = {};
    for (const e of document.querySelectorAll('[onclick]')) {
      const seen = [];
      const stubWindow = {
        open: (...a) => seen.push(['open', ...a]),
        location: {
          set href(v) {
            seen.push(['href', v]);
          },
        },
      };
      const lightbox = (...a) => seen.push(['lightbox', ...a]);
      const toggle = (...a) => seen.push(['toggle', ...a]);
      try {
        new Function('window', 'ztoShowLightbox', 'ztoToggleClass', e.getAttribute('onclick'))(
          stubWindow,
          lightbox,
          toggle,
        );
      } catch (err) {
        seen.push(['error', String(err)]);
      }
      out[e.id] = seen;
    }
    return out;
  });
  await page.close();
  return calls;
}

async function hostile(context) {
  const page = await context.newPage();
  let dialogs = 0;
  page.on('dialog', (d) => {
    dialogs++;
    d.dismiss().catch(() => {});
  });
  await page.goto(fileUrl(file('hostile.svg')));
  await page.waitForTimeout(200);
  for (const id of await page.evaluate(() => [...document.querySelectorAll('svg svg *')].map((e, i) => i))) {
    await page.evaluate((i) => {
      const e = document.querySelectorAll('svg svg *')[i];
      if (e) e.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    }, id);
  }
  await page.mouse.click(20, 20);
  await page.waitForTimeout(200);
  const scripts = await page.evaluate(() => document.getElementsByTagName('script').length);
  await page.close();
  return { dialogs, scripts };
}

async function pictures(context) {
  const page = await context.newPage();
  await page.goto(fileUrl(file('pictures.svg')));
  const sizes = await page.evaluate(async () => {
    const out = {};
    for (const s of document.querySelectorAll('symbol')) {
      const image = s.querySelector('image');
      const src = image.getAttribute('xlink:href') || image.getAttribute('href');
      const img = new Image();
      img.src = src;
      try {
        await img.decode();
        out[s.id] = [img.naturalWidth, img.naturalHeight];
      } catch (e) {
        out[s.id] = [0, 0];
      }
    }
    return out;
  });
  await page.close();
  return sizes;
}

run(() =>
  withBrowser(async (context, report) => {
    const results = {};
    if (fs.existsSync(file('fidelity.svg'))) results.fidelity = await fidelity(context);
    if (fs.existsSync(file('links.svg'))) results.links = await links(context);
    if (fs.existsSync(file('hostile.svg'))) results.hostile = await hostile(context);
    if (fs.existsSync(file('pictures.svg'))) results.pictures = await pictures(context);
    return { results, report };
  }),
);
