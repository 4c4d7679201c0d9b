#!/usr/bin/env node
// The page's audits: axe-core in every wait of the program, and Lighthouse
// on a phone and on a desktop, against the site as scripts/web serves it.
//
//   node web_audit.js --site DIR --case axe|lighthouse-mobile|lighthouse-desktop [--report]
//
// axe: no violation of WCAG 2.0 and 2.1 A and AA or of the best practices
// in the start-up menu, the main menu, the grid editor, a prompt and the
// ended notice. Lighthouse: 100 in accessibility, best practices and SEO;
// the performance score moves with the machine's load, so it is only
// printed (bench/README.md). --report prints the four scores and fails on
// none.
'use strict';

const {settled, runCase} = require('./browser.js');
const {typeScript} = require('./screens.js');

function fail(message) {
  throw new Error(message);
}

function parseArguments(argv) {
  const options = {report: false};
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--report') options.report = true;
    else options[argv[i].replace(/^--/, '')] = argv[++i];
  }
  if (!options.site || !options.case) fail('--site and --case are needed');
  return options;
}

const kTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

// [what, address's mode ('' for none), keys]
const kWaits = [
  ['the start-up menu', '', ''],
  ['the main menu', 'ega', ''],
  ['the grid editor', 'ega', '{Down}{Down}{Down}{Enter}+ {Right}'],
  ['the name prompt', 'v2', '{Down}{Enter}ab'],
  ['the size prompt', 'v1', '{Up}{Up}{Enter}0'],
  ['the ended notice', 'ega', '{Up}{Enter}'],
];

async function axe(browser, address) {
  const {AxePuppeteer} = require('@axe-core/puppeteer');
  const problems = [];
  for (const [what, mode, keys] of kWaits) {
    const page = await browser.newPage();
    await page.goto(address + (mode ? `?mode=${mode}` : ''));
    await settled(page);
    await typeScript(page, keys, 'presses');
    await settled(page);
    const result = await new AxePuppeteer(page).withTags(kTags).analyze();
    for (const v of result.violations) {
      problems.push(`${what}: ${v.id} (${v.impact}): ${v.help}; ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    }
    console.log(`${what}: ${result.violations.length} violations, ${result.passes.length} rules passed`);
    await page.close();
  }
  if (problems.length > 0) fail(problems.join('\n'));
}

async function lighthouse(browser, address, formFactor, report) {
  const {default: run} = await import('lighthouse');
  const config = formFactor === 'desktop' ?
    (await import('lighthouse/core/config/desktop-config.js')).default : undefined;
  const page = await browser.newPage();
  const result = await run(address + '?mode=ega', {
    logLevel: 'error', output: 'json',
    onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
  }, config, page);
  const scores = {};
  const below = [];
  for (const [id, category] of Object.entries(result.lhr.categories)) {
    scores[id] = Math.round(category.score * 100);
    if (id === 'performance' || category.score === 1) continue;
    for (const ref of category.auditRefs) {
      const audit = result.lhr.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 1) below.push(`${id}: ${ref.id} (${audit.title})`);
    }
  }
  const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
                   'cumulative-layout-shift', 'speed-index']
      .map((id) => `${id} ${result.lhr.audits[id].displayValue}`).join(', ');
  console.log(`Lighthouse ${result.lhr.lighthouseVersion}, ${formFactor}: performance ${scores.performance}, ` +
              `accessibility ${scores.accessibility}, best practices ${scores['best-practices']}, SEO ${scores.seo}`);
  console.log(`  ${metrics}`);
  if (report) return;
  if (below.length > 0) fail(below.join('\n'));
}

const options = parseArguments(process.argv.slice(2));
runCase(options.site, options.case, async ({browser, address}) => {
  if (options.case === 'axe') {
    await axe(browser, address);
  } else if (options.case === 'lighthouse-mobile' || options.case === 'lighthouse-desktop') {
    await lighthouse(browser, address, options.case.slice('lighthouse-'.length), options.report);
  } else {
    fail(`unknown case ${options.case}`);
  }
});
