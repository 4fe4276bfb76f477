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
