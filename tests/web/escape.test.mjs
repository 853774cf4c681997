import assert from 'node:assert/strict';
import { test } from 'node:test';
import { escapeHtml } from '../../web/assets/escape.js';

test('escapeHtml replaces the four markup characters and nothing else', () => {
  const cases = [
    ['plain text', 'plain text'],
    ['<b>bold</b>', '&lt;b&gt;bold&lt;/b&gt;'],
    ['Tom & "Jerry"', 'Tom &amp; &quot;Jerry&quot;'],
    ["it's", "it's"],
    ['&amp;', '&amp;amp;'],
    ['“Brochure.qxd” — 5 ✓', '“Brochure.qxd” — 5 ✓'],
    ['', ''],
  ];
  for (const [input, expected] of cases) assert.equal(escapeHtml(input), expected, input);
});

test('escapeHtml turns absent values into the empty text and numbers into digits', () => {
  assert.equal(escapeHtml(null), '');
  assert.equal(escapeHtml(undefined), '');
  assert.equal(escapeHtml(12), '12');
});
