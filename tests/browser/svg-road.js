// Opens one exported SVG file in chromium at 1:1, once its pictures have
// decoded, and reports the text it shows (foreignObject and SVG text, in
// document order); saves a screenshot of the viewport (PNG).
//
//   node svg-road.js <file.svg> <width> <height> <screenshot.png>
'use strict';
const { withBrowser, fileUrl, run } = require('./lib/browser');

const [file, width, height, screenshot] = process.argv.slice(2);
if (!file || !width || !height || !screenshot) {
  process.stderr.write('usage: node svg-road.js <file.svg> <width> <height> <screenshot.png>\n');
  process.exit(2);
}

run(() =>
  withBrowser(
    async (context, report) => {
      const page = await context.newPage();
      await page.goto(fileUrl(file));
      await page.evaluate(() => document.fonts.ready);
      await page.evaluate(() => {
        const svg = 'http://www.w3.org/2000/svg';
        const images = [...document.getElementsByTagNameNS(svg, 'image')].map((i) => {
          const src = i.getAttribute('href') || i.getAttributeNS('http://www.w3.org/1999/xlink', 'href');
          if (!src) return null;
          const probe = new Image();
          probe.src = src;
          return probe.decode().catch(() => null);
        });
        return Promise.all([...document.images].map((i) => i.decode().catch(() => null)).concat(images));
      });
      await page.waitForTimeout(100);
      const text = await page.evaluate(() => {
        const svg = 'http://www.w3.org/2000/svg';
        const parts = [];
        const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
          const inside = n.parentElement && (n.parentElement.closest('foreignObject') || n.parentElement.closest('text'));
          if (inside && inside.namespaceURI === svg && n.data.trim()) parts.push(n.data.trim());
        }
        return parts.join(' ');
      });
      await page.screenshot({ path: screenshot, clip: { x: 0, y: 0, width: Number(width), height: Number(height) } });
      return { results: { text }, report };
    },
    { viewport: { width: Number(width), height: Number(height) } },
  ),
);
