// The screens' fixed wording, written out here letter for letter so that a
// changed sentence, a lost typographic character or a broken entity shows up,
// and the escaping of the view's own texts on the preview screen.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageHtml } from '../../web/assets/screens.js';
import { loadManifest, pageState, parse, successView } from './support.mjs';

const manifest = await loadManifest();

const texts = (root, selector) => [...root.querySelectorAll(selector)].map((e) => e.textContent);

test('every screen shows its fixed texts word for word', () => {
  const screens = {
    idle: parse(pageHtml(pageState({ phase: 'idle' }), manifest)),
    chosen: parse(pageHtml(pageState({ phase: 'chosen', inputPath: '/docs/a.qxd' }), manifest)),
    scanning: parse(pageHtml(pageState({ phase: 'scanning', inputPath: '/docs/a.qxd' }), manifest)),
    exporting: parse(pageHtml(pageState({ phase: 'exporting', inputPath: '/docs/a.qxd' }), manifest)),
    preview: parse(pageHtml(pageState({ phase: 'preview', preview: successView({ limitations: ['a limitation'] }) }), manifest)),
    done: parse(pageHtml(pageState({ phase: 'done', exportDir: '/out/here' }), manifest)),
  };
  // [screen, selector, the texts of every match in document order]
  const cases = [
    ['idle', '.step-label', ['Step 1']],
    ['idle', '#dropzone .icon', ['\u{1F4C1}']],
    [
      'idle',
      '.hint',
      [
        'Drag one in, or click to browse.',
        'Pick a .qxd, .qxt, .qxp or .qpt file. It is opened read-only — nothing in it is ever changed.',
        "The preview reads your file and shows you exactly what's inside. Nothing is exported and nothing is changed until you say so.",
      ],
    ],
    ['idle', '#scan-btn', ["See what's recoverable"]],
    ['idle', '.app-footer p:not(.notice)', ['Everything runs on this computer and your files are never uploaded.']],
    [
      'idle',
      '.badges .safe-badge',
      [' Read-only · originals never changed', ' Local-only · your file never leaves this computer'],
    ],
    [
      'chosen',
      '#dropzone .hint',
      ['Drag in another, or click to choose a different one.'],
    ],
    ['scanning', '.step-label', ['Step 2 · Preview']],
    ['scanning', 'h2', ['\u00a0 Reading your file…']],
    ['scanning', '.hint', ['Looking inside /docs/a.qxd. Your original is only ever read — never changed.']],
    ['exporting', '.step-label', ['Step 4 · Exporting']],
    ['exporting', 'h2', ['\u00a0 Reading your file…']],
    ['preview', '.step-label', ['Step 2 · Your preview', 'Step 3']],
    [
      'preview',
      'h2',
      ['✓ line one', "Here's what's in your file", "What this tool can't do yet", 'Export your recovered data'],
    ],
    ['preview', '.export-card .hint', ['Exporting this file will write:']],
    ['preview', '#export-btn', ['Export to a folder…']],
    ['preview', '#reset-btn', ['Preview another file', 'Preview another file']],
    ['done', '.done-banner', ['✓ Exported — and your original is still untouched']],
    ['done', '.hint', ['Your recovered data was written to:/out/here']],
    ['done', '#reveal-btn', ['Show me the folder']],
    ['done', '#reset-btn', ['Preview another file']],
  ];
  for (const [screen, selector, expected] of cases) {
    assert.deepEqual(texts(screens[screen], selector), expected, `${screen} ${selector}`);
  }
  const spinner = screens.scanning.querySelector('h2 .spinner');
  assert.equal(spinner.getAttribute('role'), 'status');
  assert.equal(spinner.getAttribute('aria-label'), 'Working');
  assert.equal(screens.done.querySelector('.hint br + strong').textContent, '/out/here');
  const titles = [...screens.idle.querySelectorAll('.safe-badge')].map((e) => e.getAttribute('title'));
  assert.deepEqual(titles, ['This app only reads your files. Originals are never changed.', 'Your files are never uploaded.']);
});

test('the headline and list items of the preview show markup as text', () => {
  // [text, its escaped form written by hand]
  const hostile = [
    ['<script>alert("x")</script>', '&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;'],
    ['Tom & Jerry <b>bold</b>', 'Tom &amp; Jerry &lt;b&gt;bold&lt;/b&gt;'],
    ['“Quoted” "plain" \'single\' & &amp; done', '“Quoted” &quot;plain&quot; \'single\' &amp; &amp;amp; done'],
    ['<img src=x onerror="alert(1)">', '&lt;img src=x onerror=&quot;alert(1)&quot;&gt;'],
    ['a > b < c', 'a &gt; b &lt; c'],
  ];
  for (const [text, escaped] of hostile) {
    const preview = successView({
      limitations: ['a limitation'],
      headline: text,
      sections: [{ title: text, kind: 'stats', items: [text, `second ${text}`] }],
      integrity: [text, `checked ${text}`],
      limitations: [text],
    });
    const html = pageHtml(pageState({ phase: 'preview', preview }), manifest);
    const root = parse(html);
    assert.equal(root.querySelectorAll('script, b, img').length, 0, text);
    assert.equal(root.querySelector('.headline').textContent, text);
    assert.deepEqual(texts(root, '.preview-section h3'), [text]);
    assert.deepEqual(texts(root, '.preview-section li'), [text, `second ${text}`]);
    assert.equal(root.querySelector('.integrity-card h2').textContent, `✓ ${text}`);
    assert.deepEqual(texts(root, '.integrity-card details li'), [`checked ${text}`]);
    assert.deepEqual(texts(root, '.card:not(.integrity-card):not(.export-card) > ul.highlights li'), [text]);
    assert.ok(html.includes(`<p class="headline">${escaped}</p>`), text);
    assert.ok(html.includes(`<li>${escaped}</li>`), text);
    assert.ok(!html.includes('<script'), text);
  }
});
