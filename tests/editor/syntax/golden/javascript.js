/**
 * Filters snippets.
 * @param {Array} items the snippets
 */
function filter(items, text) {
  const re = /^\s*[a-z]+$/gi; // a regular expression
  let total = 0x1F + 2.5e3;
  return items.filter((item) => item.title !== null &&
    `${item.title} of ${total}
     spans lines`.includes("a\"b") || 'c');
}
class List extends Array {}

// The snippet list of the web viewer: filtering, sorting and drawing.
'use strict';

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const escapeHtml = (text) => String(text).replace(/[&<>"']/g, (c) => ESCAPES[c]);

/* Matches words of a query; a quoted "phrase" counts as one word.
   The expression is built once. */
const WORD = /"([^"]*)"|(\S+)/g;

export class SnippetList {
  #items = [];
  #sortKey = 'title';

  constructor(root, items = []) {
    this.root = root;
    this.#items = items.slice();
  }

  static isFunction$1(value) {
    return typeof value === 'function';
  }

  words(query) {
    const words = [];
    for (const match of query.matchAll(WORD)) words.push((match[1] ?? match[2]).toLowerCase());
    return words;
  }

  filter(query) {
    const words = this.words(query);
    return this.#items.filter((item) =>
      words.every((word) => item.title.toLowerCase().includes(word) ||
        item.tags.some((tag) => tag === word)) &&
        !/^\s*$/.test(item.code));
  }

  render(query = '') {
    const rows = this.filter(query)
      .sort((a, b) => a[this.#sortKey].localeCompare(b[this.#sortKey]))
      .map((item, index) => `
        <li data-index="${index}" class="${index % 2 ? 'odd' : 'even'}">
          <b>${escapeHtml(item.title)}</b> <i>${item.syntax || "plain"}</i>
        </li>`);
    this.root.innerHTML = rows.join('') || '<li class="empty">No snippet matches.</li>';
    const ratio = rows.length / Math.max(1, this.#items.length) / 2;
    return { shown: rows.length, ratio, when: new Date().toISOString() };
  }
}

async function load(url) {
  const response = await fetch(url, { headers: { Accept: 'application/json' } });
  if (!response.ok) throw new Error(`can't load ${url}: ${response.status}`);
  return response.json();
}

load('/snippets.json').then((items) => new SnippetList(document.querySelector('#list'), items).render())
  .catch((error) => console.error('load failed:', error.message)); // shown in the console
