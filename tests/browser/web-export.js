// Plays the player pages written by the web export tests (tests/webexport/
// WebExportRealWorldTest.cpp) in headless chromium with the stub player and
// prints what it saw as JSON; the C++ test checks the values.
//
//   node web-export.js <folder page URL> <single page URL>
'use strict';
const { withBrowser, run } = require('./lib/browser');

const [folderUrl, singleUrl] = process.argv.slice(2);
if (!folderUrl || !singleUrl) {
  process.stderr.write('usage: node web-export.js <folder page URL> <single page URL>\n');
  process.exit(2);
}

// Records window.open instead of opening anything.
function recordOpen() {
  window.__opened = null;
  window.open = function (url, target) {
    window.__opened = [url, target];
    return null;
  };
}

async function folderPage(context, report) {
  const page = await context.newPage();
  page.on('requestfailed', (r) => report.failed.push(r.url()));
  page.on('response', (r) => {
    if (r.status() >= 400) report.failed.push(r.url() + ' ' + r.status());
  });
  await page.addInitScript(recordOpen);
  await page.goto(folderUrl, { waitUntil: 'load' });
  const calls = () => page.evaluate(() => window.__zentroCalls.map((c) => c.name));
  const init = await page.evaluate(() => window.__zentroCalls.find((c) => c.name === 'initZentro'));
  const box = await page.evaluate(() => {
    const r = document.getElementById('Box').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  const shot = await page.screenshot({ clip: { x: Math.round(box.x), y: Math.round(box.y), width: 1, height: 1 } });
  const pixel = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = 1;
    c.height = 1;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, 1, 1).data;
    return [d[0], d[1], d[2]].join(',');
  }, shot.toString('base64'));
  await page.evaluate(() => document.getElementById('Box').click());
  const afterBox = (await calls()).pop();
  await page.evaluate(() => document.getElementById('Out').click());
  const opened = await page.evaluate(() => window.__opened);
  await page.close();
  return { initArgs: init ? init.args.length : -1, boxPixel: pixel, afterBox, opened };
}

async function singlePage(context, report) {
  const page = await context.newPage();
  page.on('requestfailed', (r) => report.failed.push(r.url()));
  page.on('response', (r) => {
    if (r.status() >= 400) report.failed.push(r.url() + ' ' + r.status());
  });
  await page.goto(singleUrl, { waitUntil: 'load' });
  const result = await page.evaluate(() => ({
    singleMedia: typeof zentroMediaFiles === 'undefined' ? -1 : zentroMediaFiles.length,
    singleInitArgs: (window.__zentroCalls.find((c) => c.name === 'initZentro') || { args: [] }).args.length,
  }));
  await page.close();
  return result;
}

run(async () =>
  withBrowser(async (context, report) => {
    report.failed = [];
    const results = Object.assign({}, await folderPage(context, report), await singlePage(context, report));
    return { results, report };
  }),
);
