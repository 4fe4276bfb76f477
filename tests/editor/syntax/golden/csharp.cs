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
