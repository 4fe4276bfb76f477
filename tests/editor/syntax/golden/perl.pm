package Snippet::Export;
# quotes that span lines with delimiters other than brackets, and brackets nested over lines
use strict;
our @EXPORT_OK = qw/
    export_snippets
    import_snippets
/;
my $address = qr<
    \<(.*)\>   # escaped brackets do not nest
>x;
our %EXPORT_TAGS = (all => [qw!export_snippets import_snippets!]);

my $have_json = eval q|
    require JSON::PP;
    my $codec = JSON::PP->new or die;
    1;
|;

eval q{
    sub Snippet::Export::to_text {
        my ($snippet) = @_;
        if (ref $snippet) {
            return "$snippet->{title}\n";
        }
        '';
    }
    1;
} or die $@;

sub clean {
    my ($title, %opt) = @_;
    $title =~ s /\s+$/ /;
    $title =~ s/\A
        \s+ [-*]
    //x;
    $title =~ tr |a-z|A-Z| if $opt{u};
    return if $title !~ m;^
        \s* (\w+)   # a leading word
    ;x;
    my %short = (q => 'quiet', s => 'strict', y => 'yes');
    return $opt{q} ? $title : "$title ($short{s})";
}

1;
