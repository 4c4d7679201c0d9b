// ESLint's configuration (the page.lint case): the recommended rules over
// the page's modules, its service worker, the browser cases, their unit
// tests and the page's benchmarks, each with the globals of where it runs.
// Run from the top of the tree: eslint -c tests/web/eslint.config.js.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  {ignores: ['**/node_modules/**', 'build*/**']},
  js.configs.recommended,
  {
    rules: {'eqeqeq': 'error', 'no-var': 'error', 'prefer-const': 'error'},
  },
  {
    files: ['app/web/**/*.js'],
    ignores: ['app/web/sw.js'],
    languageOptions: {sourceType: 'module', globals: globals.browser},
  },
  {
    files: ['app/web/sw.js'],
    languageOptions: {sourceType: 'script', globals: globals.serviceworker},
  },
  {
    // Node scripts that hand functions to the browser (page.evaluate).
    files: ['tests/web/**/*.js', 'bench/web/**/*.js'],
    languageOptions: {sourceType: 'commonjs', globals: {...globals.node, ...globals.browser, pixedPage: 'readonly'}},
  },
  {
    files: ['tests/web/**/*.mjs'],
    languageOptions: {sourceType: 'module', globals: globals.node},
  },
];
