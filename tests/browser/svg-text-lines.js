// Opens an exported SVG file in chromium at 1:1 and reports, for every
// foreignObject, the client rectangles of its text (Range.getClientRects of
// each text node, in viewport pixels) and the inline boxes they stand for
// (lineTop, lineBottom), under the id of the object group that holds it. With a fourth argument, also saves a screenshot of the viewport
// there (PNG).
//
//   node svg-text-lines.js <file.svg> <width> <height> [screenshot.png]
'use strict';
const { withBrowser, fileUrl, run } = require('./lib/browser');

const [file, width, height, screenshot] = process.argv.slice(2);

run(() =>
  withBrowser(
    async (context, report) => {
      const page = await context.newPage();
      await page.goto(fileUrl(file));
      await page.evaluate(() => document.fonts.ready);
      const objects = await page.evaluate(() => {
        const out = [];
        const svg = 'http://www.w3.org/2000/svg';
        for (const fo of document.getElementsByTagNameNS(svg, 'foreignObject')) {
          const group = fo.closest('g[id]');
          const rects = [];
          const walker = document.createTreeWalker(fo, NodeFilter.SHOW_TEXT);
          for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            if (!n.data.trim()) continue;
            // A text's rectangle is its font's content area; its inline box
            // on the line is line-height tall, centred on that (the CSS
            // half-leading), which is what the line box is made of.
            const lh = getComputedStyle(n.parentElement).lineHeight;
            const lineHeight = lh.endsWith('px') ? parseFloat(lh) : null;
            const range = document.createRange();
            range.selectNodeContents(n);
            for (const r of range.getClientRects()) {
              if (!(r.width > 0 && r.height > 0)) continue;
              const h = lineHeight === null ? r.height : lineHeight;
              const top = r.top - (h - r.height) / 2;
              rects.push({ left: r.left, right: r.right, top: r.top, bottom: r.bottom, lineTop: top, lineBottom: top + h });
            }
          }
          out.push({ id: group ? group.id : '', rects });
        }
        return out;
      });
      if (screenshot) await page.screenshot({ path: screenshot });
      return { results: { objects }, report };
    },
    { viewport: { width: Number(width), height: Number(height) } },
  ),
);
