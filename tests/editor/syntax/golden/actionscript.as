package zorvik {
    import flash.display.Sprite;
    /* the list */
    [Bindable]
    public class SnippetList extends Sprite {
        private var count:int = 0xFF; // total
        public function get size():Number {
            return count * 1.5 + "x".length;
        }
    }
}
