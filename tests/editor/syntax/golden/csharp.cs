#region Snippets
/// <summary>A snippet.</summary>
[Serializable]
public class Snippet : IComparable<Snippet>
{
    private const int Limit = 0x10; // max
    public string Describe(int count)
    {
        var path = @"C:\snippets\""quoted""";
        return $"{count} of {Limit}\n" + 'c' + 1.5m;
    }
}
#endregion

// Reads the library's categories into a tree for the side bar.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Text.RegularExpressions;

namespace Zorvik.Library
{
    /// <summary>
    /// One node of the category tree; <see cref="Children"/> are sorted by name.
    /// </summary>
    public sealed class CategoryNode
    {
        private static readonly Regex Separator = new Regex(@"\s*/\s*", RegexOptions.Compiled);

        public CategoryNode(long id, string name) => (Id, Name) = (id, name);

        public long Id { get; }
        public string Name { get; }
        public List<CategoryNode> Children { get; } = new();
        public int Count { get; set; }

        /* Builds the tree from "Parent / Child" paths; a missing parent is made on the way.
           Paths are compared without regard to case. */
        public static CategoryNode Build(IEnumerable<(long Id, string Path)> rows)
        {
            var root = new CategoryNode(0, "All snippets");
            foreach (var (id, path) in rows)
            {
                var node = root;
                foreach (var part in Separator.Split(path).Where(p => p.Length > 0))
                {
                    var child = node.Children.FirstOrDefault(
                        c => string.Equals(c.Name, part, StringComparison.OrdinalIgnoreCase));
                    if (child is null)
                    {
                        child = new CategoryNode(id, part);
                        node.Children.Add(child);
                    }
                    node = child;
                }
                node.Count++;
            }
            root.Sort();
            return root;
        }

        private void Sort()
        {
            Children.Sort((a, b) => string.Compare(a.Name, b.Name, StringComparison.CurrentCulture));
            Children.ForEach(c => c.Sort());
        }

        public override string ToString()
        {
            var quoted = $@"""{Name}"" in C:\library\{Id}";
            var raw = """
                It's a "raw" string over lines; {braces} stay text.
                """;
            return $"{Name} ({Count}) {quoted} {raw.Length} {'\''}{(char)0x41}" + 2.5e-1f;
        }
    }
}
