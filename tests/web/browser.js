// The browser cases' and the page benchmarks' shared part: a server for the
// site on a free 127.0.0.1 port, Debian's chromium through puppeteer-core,
// and the wait for the program to settle.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
};

function serve(site) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(site) + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch(profile) {
  const args = [
    '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.PIXED_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: {width: 1600, height: 1000},
  });
}

// Waits until the program waits for a key with none typed ahead, or ended.
async function settled(page) {
  try {
    await page.waitForFunction(
        () => typeof pixedPage !== 'undefined' && (pixedPage.state === 'waiting' || pixedPage.state === 'ended'),
        {timeout: 20000});
  } catch (error) {
    const state = await page.evaluate(() => (typeof pixedPage === 'undefined' ? 'no page script' : pixedPage.state))
        .catch(() => 'unknown');
    throw new Error(`the program did not settle within 20 s (state: ${state})`);
  }
}

module.exports = {serve, launch, settled};
