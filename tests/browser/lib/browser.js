// Starts Debian's chromium headless for the export tests and keeps every
// page away from the network: only file: URLs and servers on 127.0.0.1 load.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.PICTOVA_CHROMIUM || '/usr/bin/chromium';

function isAllowed(url) {
  let u;
  try {
    u = new URL(url);
  } catch (e) {
    return false;
  }
  if (u.protocol === 'file:') return true;
  return (u.protocol === 'http:' || u.protocol === 'https:' || u.protocol === 'ws:') && u.hostname === '127.0.0.1';
}

// Runs body(context, report) in a fresh profile and removes the profile
// afterwards. Report collects what pages logged as errors and what was
// aborted, so that the caller can print it with its results.
async function withBrowser(body, options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pictova-chromium-'));
  const report = { aborted: [], pageErrors: [], consoleErrors: [] };
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: ['--no-sandbox'],
      viewport: options.viewport || { width: 800, height: 600 },
    });
    await context.route('**/*', (route) => {
      const url = route.request().url();
      if (isAllowed(url)) return route.continue();
      report.aborted.push(url);
      return route.abort();
    });
    context.on('page', (page) => watch(page, report));
    for (const page of context.pages()) watch(page, report);
    return await body(context, report);
  } finally {
    if (context) await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function watch(page, report) {
  page.on('pageerror', (e) => report.pageErrors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') report.consoleErrors.push(m.text());
  });
}

// Finishes every running transition and animation of the page's document
// (or of a frame), after one animation frame so that transitions started by
// the last input exist.
async function finishAnimations(target) {
  await target.evaluate(
    () =>
      new Promise((resolve) =>
        requestAnimationFrame(() => {
          document.getAnimations().forEach((a) => a.finish());
          requestAnimationFrame(() => resolve());
        }),
      ),
  );
}

// The PNG of one pixel of the page's viewport, as Base64.
async function pixelPng(page, x, y) {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
  return png.toString('base64');
}

function fileUrl(file) {
  return require('url').pathToFileURL(path.resolve(file)).href;
}

// Prints the results as one JSON line, the form the C++ tests read.
function printResults(results, report) {
  process.stdout.write(JSON.stringify({ results, report }) + '\n');
}

// Runs main(), prints its results, and makes any failure (a browser that
// cannot start included) end the process with code 1.
function run(main) {
  main().then(
    ({ results, report }) => printResults(results, report),
    (e) => {
      process.stderr.write(String((e && e.stack) || e) + '\n');
      process.exit(1);
    },
  );
}

module.exports = { withBrowser, finishAnimations, pixelPng, fileUrl, isAllowed, run };
